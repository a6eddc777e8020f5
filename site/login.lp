<%
-- Login and logout. A posted login form is processed first; a logged-in
-- visitor sees their name and a logout link (?logout=1), anyone else the
-- login form, with the reason when the last attempt failed, and the way
-- to the forgot-password page.
local frame = require("frame")
local sv = frame.Start()
local msg = frame.Msg

-- A login form posted to "login.lp?logout=1" logs in; it does not log out.
local logged_out = false
if Request.QueryString("logout") == "1" and Request.Form("qvTomeLogin") ~= "true"
    and sv:hasLogin() then
  sv:Logout()
  logged_out = true
end
sv:Login(true)
frame.Header{title = msg("SiteLoginTitle")}

if logged_out then Response.Write(msg("SiteLoggedOut")) end
if sv:hasLogin() then %>
<p class="qvUser"><%= msg("SiteLoggedInAs") %>
  <b><%= Server.HTMLEncode(sv:GetUserName()) %></b>
  (<%= Server.HTMLEncode(sv:GetUserID()) %>)</p>
<p><a href="login.lp?logout=1&amp;lang=<%= frame.lang %>"><%= msg("SiteLogout") %></a></p>
<% else
  sv:Login() %>
<p class="qvForgotPassword"><a href="password.lp?lang=<%= frame.choice %>"><%= msg("SiteForgotPassword") %></a></p>
<% end %>

<% frame.Footer() %>
