<%
-- What the web server delivers, for administrators: the server variables,
-- the query string and the posted form of this request. The test form at
-- the end posts to this page with a query string, to see both filled.
local sv = qvTome.SysVar()
%><!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>qvTome</title>
<link rel="stylesheet" href="site.css">
<% sv:Init("qvtome") %>
</head>
<%
sv.vImageDir = "images"
-- ?lang=e or ?lang=n chooses the language for the rest of the session.
local choice = Request.QueryString("lang")
if choice == "e" or choice == "n" then
  Session.Value("SiteLanguage", choice)
else
  choice = (Session.Value("SiteLanguage") or ""):sub(1, 1)
end
if choice ~= "" then sv.FirstLanguage = choice end
local lang = sv.FirstLanguage
sv:Login(true)
-- After a login, load the page again: the posted password is not listed.
if Request.Form("qvTomeLogin") == "true" and sv:hasLogin() then Response.Redirect(sv.ThisURLFull) end
%>
<body>
<div class="qvHeader">
  <span class="qvLanguages"><a href="diagnostics.lp?lang=e"><%= sv:GetSystemMsg("SiteLanguageE") %></a> |
    <a href="diagnostics.lp?lang=n"><%= sv:GetSystemMsg("SiteLanguageN") %></a> |
    <a href="default.lp?lang=<%= lang %>"><img src="<%= sv.vImageDir %>mark_book.gif"
      width="16" height="16" alt=""> <%= sv:GetSystemMsg("SiteHome") %></a></span>
  <h1><%= sv:GetSystemMsg("SiteDiagnosticsTitle") %></h1>
</div>
<% if sv:GetMajorGroupID() ~= "99" then
  Response.Write(sv:GetSystemMsg("SiteAdminOnly"))
  sv:Login()
else %>
<p class="qvUser"><%= sv:GetSystemMsg("SiteLoggedInAs") %> <%= Server.HTMLEncode(sv:GetUserName()) %> |
  <a href="login.lp?logout=1&amp;lang=<%= lang %>"><%= sv:GetSystemMsg("SiteLogout") %></a></p>
<div class="qvNotice"><% sv:ListServerVariables() %></div>
<p></p>
<div class="qvNotice"><% sv:ListQueryString() %></div>
<p></p>
<div class="qvNotice"><% sv:ListFormVariables() %></div>

<form method="POST" action="diagnostics.lp?lang=<%= lang %>&amp;probe=1" name="qvDiagnose">
  <p><input type="text" name="qvProbe" size="20" value="">
  <input type="submit" value="<%= sv:GetSystemMsg("SiteDiagnosticsSend") %>"></p>
</form>
<% end %>

<div class="qvFooter"><%= sv:GetSystemMsg("msgPageFoot") %></div>
</body>
</html>
