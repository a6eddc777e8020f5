<%
-- What the web server delivers, for administrators: the server variables,
-- the query string and the posted form of this request. The test form at
-- the end posts to this page with a query string, to see both filled.
local frame = require("frame")
local sv = frame.Start()
local msg = frame.Msg
frame.TakeLogin()
frame.Header{title = msg("SiteDiagnosticsTitle")}
if not frame.IsAdmin() then
  Response.Write(msg("SiteAdminOnly"))
  sv:Login()
else %>
<div class="qvNotice"><% sv:ListServerVariables() %></div>
<p></p>
<div class="qvNotice"><% sv:ListQueryString() %></div>
<p></p>
<div class="qvNotice"><% sv:ListFormVariables() %></div>

<form method="POST" action="diagnostics.lp?lang=<%= frame.lang %>&amp;probe=1" name="qvDiagnose">
  <p><input type="text" name="qvProbe" size="20" value="">
  <input type="submit" value="<%= msg("SiteDiagnosticsSend") %>"></p>
</form>
<% end %>

<% frame.Footer() %>
