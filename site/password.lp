<%
-- Forgot password: a posted user ID has its password mailed to the
-- address of that user's own record (Book.eMailPassword). Every request
-- gets the same answer, whether or not the account exists or the mail
-- went out, so the page tells nobody which user IDs exist; what became of
-- a mail goes to the activity and error logs.
local frame = require("frame")
local sv = frame.Start()
local msg = frame.Msg
-- The sender of the mail; "" takes [mail] from of qvtome.toml.
sv.FromEmail = ""
frame.Header{title = msg("SiteForgotPassword")}

local posted = Request.ServerVariables("REQUEST_METHOD") == "POST"
local user = posted and Request.Form("qvTomeUserID") or ""
if user ~= "" then
  qvTome.Book():eMailPassword(user)
  Response.Write(msg("SitePasswordSent"))
else
  if posted then Response.Write(msg("SitePasswordNoID")) end
  Response.Write(msg("SitePasswordAsk")) %>
<form class="qvPasswordForm" action="password.lp?lang=<%= frame.choice %>" method="POST">
  <p><label for="qvTomeUserID"><%= msg("LoginUserID") %></label><br>
    <input type="text" id="qvTomeUserID" name="qvTomeUserID" maxlength="20"
           autocomplete="username" autocapitalize="none" spellcheck="false" required></p>
  <p><input type="submit" value="<%= msg("SitePasswordSend") %>"></p>
</form>
<% end %>
<p><a href="login.lp?lang=<%= frame.choice %>"><%= msg("SiteLoginTitle") %></a></p>
<% frame.Footer() %>
